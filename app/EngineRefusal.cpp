#include "app/EngineRefusal.h"

#include "web/Text.h"
#include "web/Url.h"

bool IsEngineRefusal(std::string_view pageText, std::string_view finalAddress) {
  if (FindText(pageText, kVerificationPhrase) != kNotFound) return true;
  // UrlHost gives the host lower-cased and without its port.
  return UrlHost(finalAddress).starts_with(kVerificationHostPrefix);
}
