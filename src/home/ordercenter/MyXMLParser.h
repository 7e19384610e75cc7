#pragma once
// The package search's reply reader, one for the process (made on first
// use). Each GetDataByParserXML reads one reply into a new record; a
// document that is not well formed shows the alert "数据解析异常" and
// answers an empty record.
#include "home/ordercenter/VQPLSearchData.h"

#include <memory>
#include <string_view>

class MyXMLParser {
public:
    static MyXMLParser& GetInstance();
    std::shared_ptr<VQPLSearchData> GetDataByParserXML(std::string_view bytes);

    // The record of the last parse.
    std::shared_ptr<VQPLSearchData> m_searchData;

private:
    MyXMLParser() = default;
    bool m_parsing = false;
};
