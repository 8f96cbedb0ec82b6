#pragma once
// What the form tests write their fixture pages with: object tags and element specs.

#include "document/OVKKinds.h"
#include "ovkbuild/FormTemplates.h"

#include <cstdio>
#include <string>

namespace morvell::test {

// "0x" and eight hex digits of the reference of object `index` of `kind`.
inline std::string FormRef(TOggettiHel kind, std::int32_t index) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08X",
                  (static_cast<unsigned>(kind) << 24) | static_cast<unsigned>(index));
    return buffer;
}

// The tag that embeds the object in a page's text.
inline std::string FormTag(TOggettiHel kind, std::int32_t index) {
    return "<$" + FormRef(kind, index).substr(2) + ">";
}

inline ovkbuild::FormElementFields Element(int subKind, std::string name, std::string value = {}) {
    ovkbuild::FormElementFields s;
    s.subKind = subKind;
    s.name = std::move(name);
    s.value = std::move(value);
    return s;
}

} // namespace morvell::test
