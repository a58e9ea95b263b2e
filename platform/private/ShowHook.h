// What lets tests answer alerts and file panels without a person: the alert and
// the panel ask the installed hook first when they are shown.
#pragma once

#include "platform/support/SupportDefs.h"

class BAlert;
class BFilePanel;

namespace kvarnel_private {

class ShowHook {
public:
    virtual ~ShowHook() = default;
    // True with *button set to answer the alert at once; false shows it normally.
    virtual bool AlertShown(const BAlert& alert, int32* button) = 0;
    // Called when the panel is shown; the hook may answer it right away with
    // ChooseFiles, ChooseName or Cancel.
    virtual void PanelShown(BFilePanel& panel) = 0;
};

// Main thread. null removes the hook.
void SetShowHook(ShowHook* hook);
ShowHook* CurrentShowHook();

}  // namespace kvarnel_private
