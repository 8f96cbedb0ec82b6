#pragma once
// Helpers the files of TOVKoggetto share (record loading, names and hints, data out, memory
// form); not for use outside them.

#include "objects/OVKRecord.h"
#include "objects/TOVKoggetto.h"

#include <cstdint>
#include <random>
#include <string>

namespace morvell::oggetto {

// References between objects may form cycles (a marker pointing at itself, special links
// pointing back); names and hints follow them at most this deep.
constexpr int kMaxDepth = 8;

int Status(const OVKRecord& r);

// Whether `kind` lies in [first, last] of the kind enumeration.
bool In(TOggettiHel kind, TOggettiHel first, TOggettiHel last);

// The engine for new stored and extracted file names.
std::mt19937& Random();

// `value` as `digits` lower-case hexadecimal digits.
std::string Hex(std::uint32_t value, int digits);

void AppendI32(std::string& out, std::int32_t v);

} // namespace morvell::oggetto
