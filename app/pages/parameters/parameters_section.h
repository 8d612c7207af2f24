// The settings section "Parameters": the operator's dealing parameters, written by the
// parameters page and read by the pages that deal, split and show deals.
#pragma once

constexpr const char* kParametersSection = "Parameters";

// Selected list items (-1: none; a -1 card barcode means nothing is stored yet).
constexpr const char* kCardBarcodeEntry = "CardBarcode";  // 0 seven-bar, 1 five-bar
constexpr const char* kDealOrderEntry = "DealOrder";      // 0 all copies of a deal first, 1 the range per copy
constexpr const char* kSortOrderEntry = "SortOrder";      // 0 NESW, 1 NEWS, 2 SWEN
// Check states, 0 or 1.
constexpr const char* kStopcardEntry = "stopcard";
constexpr const char* kButtonStartEntry = "buttonstart";
constexpr const char* kTrayStartEntry = "traystart";
constexpr const char* kDealVisibleEntry = "dealvisible";
constexpr const char* kJustDealtVisibleEntry = "justdealtvisible";
// Paths of the operator's tools (strings).
constexpr const char* kDealToolEntry = "DealTool";
constexpr const char* kPrintToolEntry = "PrintTool";
