#include "home/ordercenter/MyXMLParser.h"

#include "platform/ui/UIAlertView.h"

MyXMLParser& MyXMLParser::GetInstance() {
    // A function-local static is made once, under the compiler's own lock.
    static MyXMLParser instance;
    return instance;
}

std::shared_ptr<VQPLSearchData> MyXMLParser::GetDataByParserXML(std::string_view bytes) {
    auto data = std::make_shared<VQPLSearchData>();
    // Not reentrant: a parse started from inside a parse's alert reads nothing.
    if (m_parsing) return data;
    m_searchData = data;
    m_parsing = true;
    const bool ok = ReadPackageSearchXml(bytes, *data);
    m_parsing = false;
    if (!ok) platform::UIAlertView::create("提示", "数据解析异常", nullptr, std::string("确认"))->show();
    return data;
}
