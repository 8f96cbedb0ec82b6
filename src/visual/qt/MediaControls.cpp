#include "visual/qt/MediaControls.h"

#include "objects/TOVKoggetto.h"
#include "pageview/qt/TOVKpage.h"
#include "visual/qt/ChainedVisualFactory.h"
#include "visual/qt/TMyyMultimedia.h"

namespace morvell {

namespace {

class MediaControlFactory : public ChainedVisualFactory {
public:
    Visual* MakeVisual(TOVKoggetto& object, PageHost* host) override {
        if (VisualClassOf(object) == VisualClass::Multimedia)
            return new TMyyMultimedia(object, dynamic_cast<TOVKpage*>(host));
        return FromFallback(object, host);
    }

protected:
    bool Owns(Visual* visual) const override { return dynamic_cast<TMyyMultimedia*>(visual) != nullptr; }
};

AutoJumpQuery g_autoJump = nullptr;

} // namespace

void SetAutoJumpQuery(AutoJumpQuery query) { g_autoJump = query; }
bool AutoJumpFor(const QWidget* control) { return g_autoJump && g_autoJump(control); }

void InstallMediaControls() {
    static MediaControlFactory factory;
    static bool installed = false;
    // Once only: the factory below is remembered for good, so a second install can never make
    // a factory its own fallback.
    if (installed) return;
    installed = true;
    factory.fallback = CurrentVisualFactory();
    SetVisualFactory(&factory);
}

} // namespace morvell
