#pragma once
// SimpleIni, the INI library behind the autorun list and the remarks files. It is a header
// library; Debian's package keeps its definitions behind SI_IMPLEMENTATION and ships them
// compiled in libsimpleini together with ICU converters for wide-character INI classes. The
// reader only uses the byte class (CSimpleIniA, texts kept as they are in the file), so it
// compiles the definitions here and starts without mapping and relocating that library.
// With the upstream header, which has no SI_IMPLEMENTATION, both definitions change nothing.
#define SI_IMPLEMENTATION
#define SI_NO_CONVERSION
#include <SimpleIni.h>
