#pragma once
// What a money request holds, for the tests, fuzz targets and benchmarks
// that check a writer's text: the program itself has no way to read it.
#include "comm/MoneyRequest.h"

#include <string>

struct QMBMoneyRequestProbe {
    static std::string Text(const QMBMoneyRequest& request) { return request.m_text; }
    static std::string Text(const QMBMoneyRequest* request) { return request ? request->m_text : std::string(); }
    // The money request of a text, as a writer would make it (empty when the
    // text names no money action).
    static QMBMoneyRequest Make(const std::string& text) {
        QMBCHqDataBuffer buffer(text.c_str());
        QMBMoneyRequest request;
        request.Take(buffer);
        return request;
    }
};
