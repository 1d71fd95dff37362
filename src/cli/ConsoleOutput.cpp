// What drennic-split writes on the console: the reports of a failing file, its summary or JSON line,
// and the progress bar.
#include "cli/ConsoleOutput.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QTime>

namespace drennic::cli {

QJsonObject FileJson(const FileOutcome& outcome, bool dryRun) {
    QStringList lines;
    for (const ConsoleReport& report : outcome.failures) lines << report.line;
    QJsonObject object{
        {QStringLiteral("path"), outcome.path},
        {QStringLiteral("slides"), outcome.slides ? QJsonValue(*outcome.slides) : QJsonValue()},
        {QStringLiteral("pieces"), QJsonArray::fromStringList(outcome.pieces)},
        {QStringLiteral("failures"), QJsonArray::fromStringList(lines)},
    };
    // What went wrong with the file, for scripts: the kind and step of its first report, the one
    // the console shows.
    if (!outcome.failures.empty()) {
        const ConsoleReport& first = outcome.failures.front();
        object.insert(QStringLiteral("kind"), FailureKindName(first.kind));
        object.insert(QStringLiteral("step"), first.step > 0 ? QJsonValue(first.step) : QJsonValue());
        if (!first.file.isEmpty()) object.insert(QStringLiteral("file"), first.file);
        if (!first.part.isEmpty()) object.insert(QStringLiteral("part"), first.part);
    }
    if (outcome.sections) object.insert(QStringLiteral("sections"), QJsonArray::fromStringList(*outcome.sections));
    if (!outcome.note.isEmpty()) object.insert(QStringLiteral("note"), outcome.note);
    if (!outcome.openedBy.route.isEmpty()) object.insert(QStringLiteral("route"), outcome.openedBy.route);
    if (!outcome.openedBy.declined.isEmpty()) object.insert(QStringLiteral("declined"), outcome.openedBy.declined);
    if (!outcome.estimatedSizes.empty()) {
        QJsonArray sizes;
        for (const std::int64_t size : outcome.estimatedSizes) sizes.append(QJsonValue(qint64(size)));
        object.insert(QStringLiteral("estimatedSizes"), sizes);
    }
    if (!outcome.overLimit.isEmpty())
        object.insert(QStringLiteral("overLimit"), QJsonArray::fromStringList(outcome.overLimit));
    if (!outcome.pieceSlides.empty()) {
        QJsonArray slides;
        for (const PieceSlides& piece : outcome.pieceSlides)
            slides.append(QJsonObject{{QStringLiteral("first"), piece.first},
                                      {QStringLiteral("last"), piece.last},
                                      {QStringLiteral("title"), piece.title}});
        object.insert(QStringLiteral("pieceSlides"), slides);
    }
    if (dryRun) object.insert(QStringLiteral("dryRun"), true);
    if (outcome.skipped) object.insert(QStringLiteral("skipped"), true);
    return object;
}

void PrintSummary(QTextStream& out, const FileOutcome& outcome, bool dryRun, bool verbose) {
    out << outcome.path << ": ";
    if (outcome.slides) out << *outcome.slides << (*outcome.slides == 1 ? " slide, " : " slides, ");
    out << outcome.pieces.size() << (outcome.pieces.size() == 1 ? " piece" : " pieces");
    if (outcome.skipped)
        out << " already there (skipped)";
    else if (!dryRun)
        out << " written";
    if (!outcome.failures.empty()) out << ", " << outcome.failures.size() << " failure(s)";
    if (!outcome.note.isEmpty()) out << " (" << outcome.note << ")";
    if (verbose && !outcome.openedBy.route.isEmpty()) {
        out << " [opened: " << outcome.openedBy.route;
        if (!outcome.openedBy.declined.isEmpty()) out << "; not natively: " << outcome.openedBy.declined;
        out << "]";
    }
    out << "\n";
    if (!dryRun) {
        for (const QString& piece : outcome.overLimit)
            out << "  over the size limit, a single slide: " << piece << "\n";
        return out.flush();
    }
    for (qsizetype i = 0; i < outcome.pieces.size(); ++i) {
        out << "  " << outcome.pieces[i];
        if (std::size_t(i) < outcome.pieceSlides.size()) {
            const PieceSlides& slides = outcome.pieceSlides[std::size_t(i)];
            out << "  (" << (slides.first == slides.last ? QStringLiteral("slide %1").arg(slides.first)
                                                           : QStringLiteral("slides %1-%2").arg(slides.first).arg(slides.last));
            if (!slides.title.isEmpty()) out << ", \"" << slides.title << "\"";
            out << ")";
        }
        if (outcome.sections && i < outcome.sections->size())
            out << "  (section \"" << outcome.sections->at(i) << "\")";
        if (std::size_t(i) < outcome.estimatedSizes.size()) {
            out << "  (about " << outcome.estimatedSizes[std::size_t(i)] << " bytes";
            if (outcome.overLimit.contains(outcome.pieces[i])) out << ", over the size limit: a single slide";
            out << ")";
        }
        out << "\n";
    }
    out.flush();
}

void ProgressBar::Show(int done, int total, const QString& name) {
    if (!shown_) return;
    constexpr int kWidth = 24;
    const int filled = total ? done * kWidth / total : kWidth;
    err_ << "\r\033[K[" << QString(filled, u'#') << QString(kWidth - filled, u'-') << "] " << done << "/" << total
         << " " << name;
    err_.flush();
    visible_ = true;
}

void ProgressBar::Clear() {
    if (!visible_) return;
    err_ << "\r\033[K";
    err_.flush();
    visible_ = false;
}

QString OneLineReport(const StepReport& report) {
    const QString where = report.routine + QStringLiteral("at line ") + QString::number(report.step);
    return report.description.simplified() + QStringLiteral(" (") + where.simplified() + u')';
}

std::vector<ConsoleReport> ConsoleHost::TakeReports() {
    std::vector<ConsoleReport> taken;
    taken.swap(reports_);
    return taken;
}

void ConsoleHost::BeginSubject(const QString& file) {
    subject_ = file;
    shownForSubject_ = 0;
    hiddenForSubject_ = 0;
}

void ConsoleHost::EndSubject() {
    if (hiddenForSubject_ > 0)
        PrintLine(QStringLiteral("(and %1 more %2 for this file; --verbose shows them)")
                      .arg(hiddenForSubject_)
                      .arg(hiddenForSubject_ == 1 ? QStringLiteral("report") : QStringLiteral("reports")));
    BeginSubject(QString());
}

void ConsoleHost::PrintLine(const QString& text) {
    if (beforeWrite) beforeWrite();
    err_ << kProgramName << ": " << (subject_.isEmpty() ? QString() : subject_ + QStringLiteral(": ")) << text << "\n";
    err_.flush();
}

namespace {

// A verbose line ends with the file and part the failure names.
QString WithWhere(QString line, const QString& file, const QString& part) {
    QStringList where;
    if (!file.isEmpty()) where << QStringLiteral("file: ") + file;
    if (!part.isEmpty()) where << QStringLiteral("part: ") + part;
    if (!where.isEmpty()) line += QStringLiteral(" [") + where.join(QStringLiteral("; ")) + u']';
    return line;
}

}  // namespace

// The first report of a file says what went wrong; the ones after it mostly follow from it.
void ConsoleHost::Keep(ConsoleReport report, const QString& shown) {
    const QString line = WithWhere(report.line, report.file, report.part);
    reports_.push_back(std::move(report));
    if (!verbose_ && !subject_.isEmpty() && shownForSubject_ > 0) {
        ++hiddenForSubject_;
    } else {
        ++shownForSubject_;
        PrintLine(verbose_ ? line : shown);
    }
}


void ConsoleHost::ShowReport(const StepReport& report) {
    Keep(ConsoleReport{OneLineReport(report), report.kind, report.step, report.file, report.part},
         report.description.simplified());
}

void ConsoleHost::ShowFailure(const std::exception& failure) {
    const QString line = DescribeException(failure).simplified();
    ConsoleReport report{line, KindOfException(failure), 0, {}, {}};
    if (const auto* known = dynamic_cast<const Failure*>(&failure)) {
        report.file = known->file();
        report.part = known->part();
    }
    Keep(std::move(report), line);
}

MessageAnswer ConsoleHost::MessageBox(const QString& text, MessageButtons buttons, MessageIcon, const QString&) {
    Keep(ConsoleReport{.line = text.simplified()}, text.simplified());
    return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}

void ConsoleHost::Yield() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

double ConsoleHost::TimeOfDay() { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0; }

}  // namespace drennic::cli
