#pragma once
// Marks a text for Qt's translation tools while the domain stays free of Qt: lupdate finds the
// macro by its name in the source, and the mark itself is nothing but the text. Qt defines the
// macro the same way, so whichever header comes first wins without a conflict.

#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif
