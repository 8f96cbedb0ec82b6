#pragma once
// A factory of embedded-object controls that makes some kinds itself and hands every other kind
// to the factory that was in force before it, so that each group of controls installs itself on
// top of the others.

#include "objects/Visual.h"

#include <QWidget>

namespace morvell {

class ChainedVisualFactory : public VisualFactory {
public:
    VisualFactory* fallback = nullptr;

    void DestroyVisual(Visual* visual) override {
        if (!Owns(visual) && fallback) {
            fallback->DestroyVisual(visual);
            return;
        }
        delete dynamic_cast<QWidget*>(visual);
    }
    Printual* MakePrintual(TOVKoggetto& object, TPrintOwner* owner) override {
        return fallback ? fallback->MakePrintual(object, owner) : nullptr;
    }

protected:
    // Whether `visual` is one of the controls this factory makes.
    virtual bool Owns(Visual* visual) const = 0;
    Visual* FromFallback(TOVKoggetto& object, PageHost* host) {
        return fallback ? fallback->MakeVisual(object, host) : nullptr;
    }
};

} // namespace morvell
