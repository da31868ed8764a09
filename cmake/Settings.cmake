# Build settings of the application; none of them is read at run time.
set(QAVLUX_ENGINE_HOST "www.baidu.com" CACHE STRING "Host name of the web search engine")
set(QAVLUX_BAIDU_SHARE_HOST "pan.baidu.com" CACHE STRING "Share host name of the Baidu net disk")
set(QAVLUX_HUAWEI_SHARE_HOST "dl.vmall.com" CACHE STRING "Share host name of the Huawei net disk")
set(QAVLUX_115_SHARE_HOST "115.com" CACHE STRING "Share host name of the 115 net disk")
# The loopback port the demo build (qavlux-demo) searches; scripts/run --demo
# starts the sample engine there.
set(QAVLUX_DEMO_ENGINE_PORT "18473" CACHE STRING "Loopback port of the sample engine for the demo build")
set(QAVLUX_MAX_RESULT_PAGES "100" CACHE STRING "Most result pages one search asks for (ten hits a page)")
