/*
 * Keeps the built-in drive rules as one raw UTF-8 literal in the grammar of CheckRules.h and hands
 * it out as unparsed text. Section order counts, since the first section whose pattern finds a
 * link checks it, and the result-link sections stand first. Markers are evaluated limited, dead,
 * locked, alive, so a dead line must leave out what locked is meant to catch, as the 115 section's
 * second dead line does with its 访问码 term. A section with request none can decide only by always,
 * as dbank does.
 */
#include "linkcheck/DefaultCheckRules.h"

namespace {

// A u8 literal, so the markers stay UTF-8 whatever the narrow execution
// character set is: the drives answer in UTF-8.
//
// Each marker names where it was read and when. Sources: a link-checker
// server (2025-12 to 2026-06), a checker with answers captured on
// 2026-01-22, a browser userscript (2026-03), two older Baidu scripts (2021),
// reports of the DBank closure (2016-05). Facts from unattributed files are
// left out: a wrong dead marker is worse than none.
//
// Xunlei has no section: its share API wants a captcha token and client
// signatures first, which a single request cannot give, so its links stay
// unknown.
constexpr char8_t kRules[] = u8R"rules(
# The search engine's own redirecting result links: the address they lead to
# is what the rules below check (a 302 Location, or a script or meta refresh
# in a 200 page; 2020-06 script and stored crawler pages).
[baidu-result]
kind    = result-link
match   = ^https?://www\.baidu\.com/link\?url=.
request = GET $0

# Quark's short links lead to the share page (checker server, 2026-06).
[quark-short]
kind    = result-link
match   = ^https?://pan\.qoark\.cn/s/[0-9a-z]
request = GET $0

# Huawei DBank and vmall: sharing stopped 2016-05-03 and the data went
# after 2016-06-30 (closure reports, 2016-05-05). Dead without asking.
[dbank]
match   = ^https?://dl\.(dbank|vmall)\.com/
request = none
dead    = always

[baidu]
match     = ^https?://(pan|yun)\.baidu\.com/(s/1|share/init\?surl=|wap/init\?surl=)([0-9a-z_-]+)
request   = GET https://pan.baidu.com/s/1$3
json_from = locals.mset(
# Sent to the passport host for "百度安全验证" (userscript, 2026-03).
limited = final_host == passport.baidu.com
limited = body ~ <title>百度安全验证</title>
# errno -62: rate-limited or captcha (checker server 2026-06; script 2021-12).
limited = json:errno == -62
# The error page, served with status 200 (script, 2021-12).
dead    = final_url ~ /error/404.html
# Page data of an error page: -7 cancelled, 145 deleted, 117 expired,
# 115 blocked (captured 2026-01-22).
dead    = json:share_page_type == error & json:errno in -7,145,117,115
# The older page texts, absent from the 2026 raw page (script, 2021-12).
dead    = body ~ 啊哦，你来晚了，分享的文件已经被删除了
dead    = body ~ 啊哦，你来晚了，分享的文件已经被取消了
dead    = body ~ 此链接分享内容可能因为涉及侵权、色情、反动、低俗等信息，无法访问！
dead    = body ~ 啊哦，来晚了，该分享文件已过期
# A share with a code lands on /share/init asking for it (userscript
# 2026-03, script 2021-12).
locked  = final_url ~ /share/init & body ~ 输入提取
# errno 0, errortype -1 and a file list (captured 2026-01-22).
alive   = json:errno == 0 & json:errortype == -1 & json:file_list nonempty

[115]
match   = ^https?://(115\.com|115cdn\.com|anxia\.com)/s/([0-9a-z]+)
request = GET https://webapi.115.com/share/snap?share_code=$2&receive_code=$pwd&offset=0&limit=20&cid=
headers = Referer: https://115.com/
# error naming the share as cancelled or the link as gone (userscript
# 2026-03); an error about the 访问码 is the code's, never the link's.
dead    = json:state == false & json:error ~ 分享已取消
dead    = json:state == false & json:error ~ 链接 & json:error !~ 访问码
# state false asking for the 访问码 (userscript, 2026-03).
locked  = json:state == false & json:error ~ 访问码
# state true (userscript 2026-03); the share's own state must not say
# otherwise when present (checker server, 2026-06).
alive   = json:state == true & json:data.share_state missing & json:data.shareinfo.share_state missing
alive   = json:state == true & json:data.share_state == 1
alive   = json:state == true & json:data.shareinfo.share_state == 1

[quark]
match   = ^https?://pan\.quark\.cn/s/([0-9a-z]+)
request = POST https://drive-h.quark.cn/1/clouddrive/share/sharepage/token
body    = {"pwd_id":"$1","passcode":"$pwd"}
headers = Content-Type: application/json|Origin: https://pan.quark.cn|Referer: https://pan.quark.cn/
# 41004 文件不存在, 41010 文件涉及违规内容, 41011 分享地址已失效 (captured 2026-01-22).
dead    = json:code in 41004,41010,41011
# 41008 需要提取码 (captured 2026-01-22).
locked  = json:code == 41008
# status 200, code 0 and a share token (captured 2026-01-22).
alive   = json:status == 200 & json:code == 0 & json:data.stoken nonempty

[aliyun]
match   = ^https?://(www\.)?(aliyundrive|alipan)\.com/(s|t)/([0-9a-z]+)
request = POST https://api.aliyundrive.com/adrive/v3/share_link/get_share_by_anonymous?share_id=$4
body    = {"share_id":"$4"}
headers = Content-Type: application/json
# HTTP 429 (checker server, 2026-06); ParamFlowException looks like flow
# control, not a verdict on the share (userscript 2026-03 counts it dead).
limited = status == 429
limited = json:code ~ ParamFlow
# NotFound.ShareLink, ShareLink.Cancelled and the like (userscript 2026-03,
# checker server 2026-06).
dead    = json:code ~ ShareLink
# No code, and the share's name or files (userscript 2026-03, 2023-10).
# Shares with a code answer the same; their flag is not known.
alive   = json:code missing & json:share_name exists
alive   = json:code missing & json:file_infos exists

[123pan]
match   = ^https?://(www\.)?(123pan|123865|123684|123652|123912|123685|123592)\.(com|cn)/s/([0-9a-z_-]+)
request = GET https://www.123pan.com/api/share/info?shareKey=$4
# HTTP 403 is not a verdict (checker server, 2026-06).
limited = status == 403
# The missing-share page text, or a non-zero code in a 200 answer
# (userscript 2026-03).
dead    = body ~ 分享页面不存在
dead    = status == 200 & json:code != 0
# code 0; HasPwd true needs the code (userscript 2026-03).
locked  = json:code == 0 & json:data.HasPwd == true
alive   = json:code == 0 & json:data.HasPwd == false

[tianyi]
match   = ^https?://(cloud\.189\.cn/t/|cloud\.189\.cn/web/share\?code=|h5\.cloud\.189\.cn/share\.html#/t/)([0-9a-z]+)
request = POST https://api.cloud.189.cn/open/share/getShareInfoByCodeV2.action
body    = shareCode=$2
headers = Content-Type: application/x-www-form-urlencoded|Sign-Type: 1|Accept: application/json;charset=UTF-8
# Error codes in the answer (userscript 2026-03; FolderNotFound: checker
# server 2026-06).
dead    = body ~ ShareInfoNotFound
dead    = body ~ ShareNotFound
dead    = body ~ FileNotFound
dead    = body ~ ShareExpiredError
dead    = body ~ ShareAuditNotPass
dead    = body ~ ShareAuditWaiting
dead    = body ~ FolderNotFound
# shareId above 0; needAccessCode 1 needs the code (checker server,
# 2026-06). The field itself is read: its name may be in every answer.
locked  = json:shareId > 0 & json:needAccessCode == 1
alive   = json:shareId > 0 & json:needAccessCode == 0
alive   = json:shareId > 0 & json:needAccessCode missing

[lanzou]
match   = ^https?://([0-9a-z-]+\.)?(lanzou[a-z]?|lan[a-z][a-z])\.com/(tp/|s/|u/)?([0-9a-z_-]+)
request = GET $0
# acw_sc__v2: a script cookie challenge (userscript, 2026-03).
limited = body ~ acw_sc__v2=
# Texts of removed or cancelled files (userscript, 2026-03).
dead    = body ~ 来晚啦 & body ~ 文件取消分享了
dead    = body ~ 文件不存在，或已删除
dead    = body ~ 文件不存在，或者已被删除
dead    = body ~ 文件链接失效，请获取新链接
# Asks for the password (userscript, 2026-03). No marker of a live page is
# known: a page without these texts stays unknown.
locked  = body ~ 输入密码
)rules";

}  // namespace

// Builds the view from the literal alone: char8_t is one byte wide, so sizeof kRules is the text's
// byte count plus the terminating null, which the minus one leaves out. The cast only reads the
// same bytes as char, which the language allows for any object. The literal has static storage, so
// the view stays valid for the whole run and any caller may keep it. The raw literal opens with a
// line break right after its delimiter, so the text's first line is empty and the line numbers of
// reported problems count it.
std::string_view DefaultCheckRulesText() {
  // For a literal of just u8"ab", sizeof is 3 and the view is 2 bytes long, with no null inside
  // it.
  return std::string_view(reinterpret_cast<const char*>(kRules), sizeof kRules - 1);
}
