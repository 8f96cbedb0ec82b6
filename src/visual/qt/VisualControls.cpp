#include "visual/qt/VisualControls.h"

#include "objects/TOVKoggetto.h"
#include "objects/qt/PictureQt.h"
#include "pageview/qt/PageControls.h"
#include "pageview/qt/TOVKpage.h"
#include "visual/qt/ChainedVisualFactory.h"
#include "visual/qt/TMyyImage.h"
#include "visual/qt/TMyyTable.h"

namespace morvell {

namespace {

class VisualControlFactory : public ChainedVisualFactory {
public:
    Visual* MakeVisual(TOVKoggetto& object, PageHost* host) override {
        auto* page = dynamic_cast<TOVKpage*>(host);
        switch (VisualClassOf(object)) {
        case VisualClass::Table:
            return new TMyyTable(object, page);
        case VisualClass::Image:
            return new TMyyImage(object, page);
        default:
            return FromFallback(object, host);
        }
    }

protected:
    bool Owns(Visual* visual) const override {
        return dynamic_cast<TMyyTable*>(visual) || dynamic_cast<TMyyVisual*>(visual);
    }
};

} // namespace

void InstallVisualControls() {
    static VisualControlFactory factory;
    InstallSvgRasterizer();
    if (CurrentVisualFactory() == &factory) return;
    // The page view's factory serves the kinds made elsewhere; installing it here first keeps
    // its markers whatever order the program installs things in.
    InstallPageControls();
    factory.fallback = CurrentVisualFactory();
    SetVisualFactory(&factory);
}

} // namespace morvell
