/*
 * Packs an optional name and address into one shared entry; an absent one leaves its field empty.
 */
#include "news/QMBUIWebURLData.h"

std::shared_ptr<QMBUIWebURLData> QMBUIWebURLData::initWithName(const std::optional<std::string>& nsName,
                                                               const std::optional<std::string>& nsURL) {
    auto entry = std::make_shared<QMBUIWebURLData>();
    if (nsName) entry->name = *nsName;
    if (nsURL) entry->URL = *nsURL;
    return entry;
}
