/*
 * Defines the two global model pointers, null until createBankTransferModels runs.
 */
#include "transfer_margin/QMBCardBankTransform.h"

std::unique_ptr<QMBCardBankTransform> g_pBDTranseInfo;
std::unique_ptr<QMBCardBankTransform> g_pRZRQBDTranseInfo;
