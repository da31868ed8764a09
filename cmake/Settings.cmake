# Build settings of the application (none of them is read at run time).
set(QAVLUX_ENGINE_HOST "www.baidu.com" CACHE STRING "Host name of the web search engine")
