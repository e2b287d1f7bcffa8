#pragma once

#include <QString>

// Qt's own texts (the standard dialog buttons OK, Cancel, Yes, No, the text fields' menu)
// in the interface language, from Qt's translations as the system installs them.
namespace QtTranslations {

// Uses Qt's translation for `language` (an ISO 639 code such as "it") in place of the one
// used before; false, and Qt's English texts, where the system has none.
bool use(const QString &language);

} // namespace QtTranslations
