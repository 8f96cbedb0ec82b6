#include "export/qt/QtExporters.h"

#include "export/Exporters.h"
#include "export/FontFamilies.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace morvell {

void InstallQtExporters() {
    InstallExporters([]() {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const int ppi = screen ? static_cast<int>(std::lround(screen->logicalDotsPerInch())) : 96;
        return ppi > 0 ? ppi : 96;
    });
    SetFontFamilyLookup([](const std::string& name) -> std::uint8_t {
        const std::uint8_t known = DefaultPitchAndFamily(name);
        const QString family = QString::fromStdString(name);
        // The built-in table answers for the faces it lists; for the others only the font
        // database knows whether they are fixed pitch (it says nothing of their family).
        if (known != (fontfamily::kDontCare | fontfamily::kVariablePitch) ||
            !QFontDatabase::hasFamily(family))
            return known;
        return QFontDatabase::isFixedPitch(family) ? fontfamily::kDontCare : known;
    });
}

} // namespace morvell
