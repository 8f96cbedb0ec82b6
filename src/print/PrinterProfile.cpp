/*
 * Stores a named printer profile in the options store and reads it back all or nothing. Both
 * directions address their values under the key ProfileKey builds, and walk the device-mode and
 * margin names in the same order, so the i-th stored value lands in the i-th field. Saving writes
 * the saved flag last; loading checks that flag first and gives up at the first absent or
 * malformed value.
 */
#include "print/PrinterProfile.h"

#include "platform/Options.h"
#include "print/PrintTexts.h"

#include <charconv>

namespace morvell {

namespace {

constexpr const char* kSaved = "PrnParsSaved";
constexpr std::array<const char*, 4> kMarginNames = {"Left", "Top", "Right", "Bottom"};

// Accepts only text that from_chars parses entirely as a decimal int: "12" gives 12, while "12px",
// "" or a value outside the int range give nullopt.
std::optional<int> Integer(const std::string& text) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

} // namespace

std::string ProfileKey(const std::string& name) {
    return std::string(printtext::kProfilesKey) + "\\" + printtext::kProfilePrefix + name;
}

std::optional<PrinterProfile> LoadPrinterProfile(const std::string& name) {
    const std::string key = ProfileKey(name);
    // A missing key or value reads as "notfound" or "": either means no profile.
    auto read = [&](const char* value) -> std::optional<std::string> {
        std::string text = options::ReadKey(key, value);
        if (text == options::kNotFound) return std::nullopt;
        return text;
    };
    const auto saved = read(kSaved);
    // Only "1" or "true" count as saved; any other flag, such as "0", makes the whole profile
    // absent.
    if (!saved || (*saved != "1" && *saved != "true")) return std::nullopt;
    PrinterProfile profile;
    const auto device = read("device"), driver = read("driver"), port = read("port");
    if (!device || !driver || !port) return std::nullopt;
    profile.device = *device;
    profile.driver = *driver;
    profile.port = *port;
    for (std::size_t i = 0; i < kDeviceModeNames.size(); ++i) {
        const auto v = read(kDeviceModeNames[i]);
        const auto n = v ? Integer(*v) : std::nullopt;
        if (!n) return std::nullopt;
        profile.deviceMode[i] = *n;
    }
    int* margins[] = {&profile.margins.left, &profile.margins.top, &profile.margins.right, &profile.margins.bottom};
    for (std::size_t i = 0; i < kMarginNames.size(); ++i) {
        const auto v = read(kMarginNames[i]);
        const auto n = v ? Integer(*v) : std::nullopt;
        // Margins must also be non-negative: "-5" parses but rejects the profile, whereas a
        // negative device-mode value is kept.
        if (!n || *n < 0) return std::nullopt;
        *margins[i] = *n;
    }
    return profile;
}

void SavePrinterProfile(const std::string& name, const PrinterProfile& profile) {
    const std::string key = ProfileKey(name);
    options::WriteKey(key, "device", profile.device);
    options::WriteKey(key, "driver", profile.driver);
    options::WriteKey(key, "port", profile.port);
    for (std::size_t i = 0; i < kDeviceModeNames.size(); ++i)
        options::WriteKey(key, kDeviceModeNames[i], std::to_string(profile.deviceMode[i]));
    const int margins[] = {profile.margins.left, profile.margins.top, profile.margins.right, profile.margins.bottom};
    for (std::size_t i = 0; i < kMarginNames.size(); ++i)
        options::WriteKey(key, kMarginNames[i], std::to_string(margins[i]));
    // Written after every other value, so the flag is set only once all of the profile's values
    // have been written.
    options::WriteKey(key, kSaved, "1");
}

} // namespace morvell
