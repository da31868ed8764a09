/*
 * Turns a search's progress record and request failures into the Chinese texts shown in the status
 * line and the failure message box. SearchStatusText picks a text by how the search ended. Its
 * Failed case, like SearchFailureMessage, takes the reason from FailureReasonText, which hands off
 * to the proxy variant whenever a proxy is named.
 */
#include "app/SearchStatus.h"

namespace {

std::string Number(int value) { return std::to_string(value); }

constexpr int kProxyAuthenticationRequired = 407;

// With an HTTP proxy every connection is to the proxy, so a name that does
// not resolve or a refused connection is the proxy's.
std::string ProxyFailureReasonText(RequestFailure failure, int statusCode, std::string_view proxy) {
  const std::string name = "代理服务器 " + std::string(proxy);
  switch (failure) {
    case RequestFailure::CannotResolve:
      return "无法解析" + name + "的地址";
    case RequestFailure::ConnectionRefused:
      return "无法连接到" + name + "（连接被拒绝）";
    case RequestFailure::HttpStatus:
      // Only 407 is the proxy's own answer; any other status breaks out to the generic wording
      // below.
      if (statusCode == kProxyAuthenticationRequired) return name + " 要求身份验证（HTTP 407）";
      break;
    default:
      break;
  }
  return FailureReasonText(failure, statusCode) + "（经" + name + "）";
}

}  // namespace

std::string FailureReasonText(RequestFailure failure, int statusCode, std::string_view proxy) {
  if (!proxy.empty()) return ProxyFailureReasonText(failure, statusCode, proxy);
  switch (failure) {
    case RequestFailure::CannotResolve:
      return "无法解析搜索引擎的地址";
    case RequestFailure::ConnectionRefused:
      return "无法连接到搜索引擎（连接被拒绝）";
    case RequestFailure::TimedOut:
      return "搜索引擎没有及时响应";
    case RequestFailure::HttpStatus:
      return "搜索引擎返回了错误（HTTP " + Number(statusCode) + "）";
    // These reasons fall through to the catch-all 网络错误 below, as does a value outside the
    // enumeration.
    case RequestFailure::None:
    case RequestFailure::BadAddress:
    case RequestFailure::TooManyRedirects:
    case RequestFailure::BadRedirect:
    case RequestFailure::Cancelled:
    case RequestFailure::Other:
      break;
  }
  return "网络错误";
}

std::string SearchStatusText(const SearchProgress& progress) {
  switch (progress.end) {
    case SearchEnd::Running:
      return "正在搜索：第 " + Number(progress.pagesDone) + "/" + Number(progress.pagesTotal) + " 页，已找到 " +
             Number(progress.rowsFound) + " 条";
    case SearchEnd::Completed: {
      // A completed search with no rows reports only that, even when pages failed.
      if (progress.rowsFound == 0) return "没有找到结果";
      std::string text = "搜索完成：共 " + Number(progress.rowsFound) + " 条";
      if (progress.pagesFailed > 0) text += "，" + Number(progress.pagesFailed) + " 页未能取回";
      return text;
    }
    case SearchEnd::Stopped:
      return "已停止：已找到 " + Number(progress.rowsFound) + " 条";
    case SearchEnd::TimedOut:
      return "搜索超时";
    case SearchEnd::Failed:
      return "搜索失败：" + FailureReasonText(progress.failure, progress.statusCode, progress.proxy);
    case SearchEnd::Refused:
      return "搜索引擎要求安全验证";
  }
  return {};
}

std::string SearchFailureMessage(RequestFailure failure, int statusCode, std::string_view proxy) {
  return "搜索没有完成。\n" + FailureReasonText(failure, statusCode, proxy) + "。";
}
