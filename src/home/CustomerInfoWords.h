#pragma once
// What a home page says when the customer information (Action 25000) is
// refused again after its retry: the server's message, or this text when the
// server gave none. Both home pages say it in the same words.
#include <string>

inline constexpr const char* kCustomerInfoFailed = "暂时无法获取您的客户资料，请稍后再试。";

inline std::string CustomerInfoRefusedText(const std::string& serverMessage) {
    return serverMessage.empty() ? std::string(kCustomerInfoFailed) : serverMessage;
}
