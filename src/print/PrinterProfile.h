#pragma once
// Printer profiles: the chosen printer, its paper and the margins, kept in the options store
// between runs under "\Software\BQ\printerProfiles\PrnSettings_<name>". A profile is read
// whole or not at all: a missing value means the user has not set the printer up yet.

#include "print/PrintMetrics.h"

#include <array>
#include <optional>
#include <string>

namespace morvell {

// The device-mode fields a profile keeps, in their stored order.
inline constexpr std::array<const char*, 10> kDeviceModeNames = {
    "dmPaperSize", "dmPaperLength", "dmPaperWidth", "dmOrientation", "dmScale",
    "dmCopies",    "dmDefaultSource", "dmPrintQuality", "dmColor",   "dmDuplex"};

struct PrinterProfile {
    std::string device; // the printer's name ("" for the desktop's default)
    std::string driver;
    std::string port;   // for a PDF printer: the file it writes
    std::array<int, 10> deviceMode{}; // in the order of kDeviceModeNames
    PrintMargins margins;
    bool operator==(const PrinterProfile&) const = default;
};

// The options-store key of a profile.
std::string ProfileKey(const std::string& name);
// Reads the profile; nullopt when any value is missing or not a number where one belongs.
std::optional<PrinterProfile> LoadPrinterProfile(const std::string& name);
// Writes every value and "PrnParsSaved".
void SavePrinterProfile(const std::string& name, const PrinterProfile& profile);

} // namespace morvell
