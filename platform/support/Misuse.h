// Misuse of the kits: a call that breaks a rule its caller must keep (a view
// added twice, a window touched from another thread without its lock, a killed
// thread that goes on). The kit reports it with a sentence naming the call and
// the rule. A debug build prints the sentence on standard error and stops the
// program there, where the fault is; a release build lets the call go on as it
// always has (a refused AddChild stays refused). Tests catch the reports instead.
#pragma once

#include <string>

namespace kvarnel_private {

// Any thread.
void ReportMisuse(const std::string& sentence);

using MisuseCatcher = void (*)(const std::string& sentence);
// Any thread: sends every report to catcher instead (null: back to the default)
// and returns the catcher that was installed.
MisuseCatcher SetMisuseCatcher(MisuseCatcher catcher);

}  // namespace kvarnel_private
