#pragma once
// The console's words for the change model: what a key is called ("Input A fader"), the channel
// it belongs to, what an undo step and an action that cannot be undone are called, and the
// origins of changes. Undo, redo and the journal share them.

#include "changes/EditHistory.h"
#include "changes/KeyCaption.h"
#include "link/ChangeFeed.h"

#include <QCoreApplication>
#include <QString>

#include <string_view>

namespace zax::changes {

class ChangeWords {
    Q_DECLARE_TR_FUNCTIONS(ChangeWords)

public:
    // The key itself for a key without known words.
    static QString key(std::string_view key);
    // "Input A", "Output 3", "Master", "Device".
    static QString channel(KeyChannel c);
    // The group's label, its origin's words, or its first change and how many more there are.
    static QString step(const Step& s);
    static QString action(const link::IrreversibleAction& a);
    static QString origin(link::Origin o);
    // An origin as the journal files spell it ("preset file"); an unknown name as it stands.
    static QString origin(std::string_view name);

private:
    static QString field(const KeyMeaning& m);
};

} // namespace zax::changes
