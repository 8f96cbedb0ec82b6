#include "visual/qt/MediaControls.h"

#include "objects/TOVKoggetto.h"
#include "objects/Visual.h"
#include "pageview/qt/TOVKpage.h"
#include "visual/qt/TMyyMultimedia.h"

#include <QWidget>

namespace morvell {

namespace {

class MediaControlFactory : public VisualFactory {
public:
    VisualFactory* fallback = nullptr;

    Visual* MakeVisual(TOVKoggetto& object, PageHost* host) override {
        if (VisualClassOf(object) == VisualClass::Multimedia)
            return new TMyyMultimedia(object, dynamic_cast<TOVKpage*>(host));
        return fallback ? fallback->MakeVisual(object, host) : nullptr;
    }
    void DestroyVisual(Visual* visual) override {
        if (auto* media = dynamic_cast<TMyyMultimedia*>(visual)) {
            delete media;
            return;
        }
        if (fallback)
            fallback->DestroyVisual(visual);
        else
            delete dynamic_cast<QWidget*>(visual);
    }
    Printual* MakePrintual(TOVKoggetto& object, TPrintOwner* owner) override {
        return fallback ? fallback->MakePrintual(object, owner) : nullptr;
    }
};

} // namespace

namespace {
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
