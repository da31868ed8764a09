# Build settings of the application; none of them is read at run time.
set(QAVLUX_ENGINE_HOST "www.baidu.com" CACHE STRING "Host name of the web search engine")
set(QAVLUX_BAIDU_SHARE_HOST "pan.baidu.com" CACHE STRING "Share host name of the Baidu net disk")
set(QAVLUX_HUAWEI_SHARE_HOST "dl.vmall.com" CACHE STRING "Share host name of the Huawei net disk")
set(QAVLUX_115_SHARE_HOST "115.com" CACHE STRING "Share host name of the 115 net disk")
set(QAVLUX_MAX_RESULT_PAGES "100" CACHE STRING "Most result pages one search asks for (ten hits a page)")
