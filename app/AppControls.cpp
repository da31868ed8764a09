#include "app/AppControls.h"

#include "ui/controls/listview/ListView.h"

AppControls::AppControls(const MainWindowControls& c)
    : resultList(c.resultList, gate),
      baiduChoice(c.baiduChoice, gate),
      huaweiChoice(c.huaweiChoice, gate),
      choice115(c.choice115, gate),
      customChoice(c.customChoice, gate),
      customDomainBox(c.customDomainBox, gate),
      keywordBox(c.keywordBox, gate),
      countBox(c.countBox, gate),
      resourceCount(c.resourceCount, gate),
      notices(c.resultList, gate) {}
