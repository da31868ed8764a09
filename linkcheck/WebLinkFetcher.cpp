/*
 * Turns a PreparedRequest into one WebRequest exchange and its outcome into a CheckAnswer, bounded
 * by LinkCheckRequestLimits unless other limits are given.
 */
#include "linkcheck/WebLinkFetcher.h"

RequestLimits LinkCheckRequestLimits() {
  RequestLimits limits;
  // Ten seconds to connect and to send, fifteen to wait for data, twenty for the whole exchange, a
  // 4 MiB body and ten redirects at most.
  limits.connectTimeout = std::chrono::milliseconds(10000);
  limits.sendTimeout = std::chrono::milliseconds(10000);
  limits.receiveTimeout = std::chrono::milliseconds(15000);
  limits.deadline = std::chrono::milliseconds(20000);
  limits.maxBodyBytes = 4u * 1024 * 1024;
  limits.maxRedirects = 10;
  return limits;
}

CheckAnswer WebLinkFetcher::Fetch(const PreparedRequest& request) {
  WebRequestOptions options;
  options.method = request.method == RequestMethod::Post ? 1 : 0;
  options.postText = request.body;
  options.cookies = std::string();
  options.noRedirect = request.redirects == Redirects::DoNotFollow;
  options.limits = m_limits;
  options.cancel = &m_cancel;
  for (const std::string& header : request.headers) {
    if (!options.extraHeaders.empty()) options.extraHeaders += "\r\n";
    options.extraHeaders += header;
  }
  CheckAnswer answer;
  answer.body = WebRequest(request.address, options);
  // A zero status means no response arrived, and any failure other than an HTTP status one means
  // the exchange broke off; either way the body is dropped below.
  answer.received = options.statusCode != 0 &&
                    (options.failure == RequestFailure::None || options.failure == RequestFailure::HttpStatus);
  answer.status = options.statusCode;
  answer.finalUrl = options.finalUrl;
  // redirectTarget falls back to the raw headers when there is no Location.
  answer.location = ReadResponseHeaders(options.rawHeaders).redirectTarget.value_or(std::string());
  if (!answer.received) answer.body.clear();
  return answer;
}
