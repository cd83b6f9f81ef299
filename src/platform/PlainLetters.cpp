#include "platform/PlainLetters.h"

namespace vb {

QString withoutAccents(const QString& text)
{
    // Decomposed, an accent is a mark of its own after its letter and can be dropped.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString plain;
    plain.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing) plain += c;
    return plain;
}

} // namespace vb
