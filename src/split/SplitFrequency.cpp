#include "split/SplitFrequency.h"

#include "core/Conversions.h"

namespace drennic {

bool IsCustomFrequency(const QString& comboText) {
    return comboText.contains(QLatin1String(" Custom"), Qt::CaseSensitive);
}

QString TextBeforeFirstBlank(const QString& text) {
    const qsizetype blank = text.indexOf(u' ');
    return blank < 0 ? text : text.left(blank);
}

QString FixedFrequencyText(const QString& entryText) { return TextBeforeFirstBlank(entryText.mid(13)); }

void ReadSplitFrequency(Procedure& proc, Host& host, const QString& comboText, QString& q, std::int32_t& n) {
    if (proc.Test(128, [&] { return IsCustomFrequency(comboText); })) {
        while (proc.Test(130, [&] { return !IsNumeric(q); })) {
            proc.Step(132, [&] {
                q = host.InputBox(QString::fromLatin1(kCustomFrequencyPrompt),
                                  QString::fromLatin1(kCustomFrequencyDefault));
            });
        }
    } else {
        proc.Step(134, [&] { q = comboText.mid(13); });
        proc.Step(136, [&] { q = TextBeforeFirstBlank(q); });
    }
    proc.Step(138, [&] { n = ToInt32(q); });
}

}  // namespace drennic
