# Build settings of the application; none of them is read at run time.
set(QAVLUX_ENGINE_HOST "www.baidu.com" CACHE STRING "Host name of the web search engine")
set(QAVLUX_BAIDU_SHARE_HOST "pan.baidu.com" CACHE STRING "Share host name of the Baidu net disk")
set(QAVLUX_HUAWEI_SHARE_HOST "dl.vmall.com" CACHE STRING "Share host name of the Huawei net disk")
set(QAVLUX_115_SHARE_HOST "115.com" CACHE STRING "Share host name of the 115 net disk")
set(QAVLUX_MAX_RESULT_PAGES "100" CACHE STRING "Most result pages one search asks for (ten hits a page)")
set(QAVLUX_SEARCH_DEADLINE_SECONDS "300" CACHE STRING "Seconds one search may take in all before it ends as timed out")
# The loopback port the demo build (qavlux-demo) searches; scripts/run --demo
# and the close stress run serve the sample engine there. By default it is
# derived from the build folder's path, so that checkouts built side by side
# on one machine do not take each other's port.
string(MD5 QAVLUX_BUILD_DIR_HASH "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${QAVLUX_BUILD_DIR_HASH}" 0 4 QAVLUX_BUILD_DIR_HASH)
math(EXPR QAVLUX_DEFAULT_DEMO_PORT "20000 + (0x${QAVLUX_BUILD_DIR_HASH} % 10000)")
set(QAVLUX_DEMO_ENGINE_PORT "${QAVLUX_DEFAULT_DEMO_PORT}" CACHE STRING
    "Loopback port of the sample engine for the demo build")
set(QAVLUX_PAGES_IN_FLIGHT "3" CACHE STRING "Result pages one search fetches at once (1 fetches them one after another)")
