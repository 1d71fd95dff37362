#pragma once

#include <QString>
#include <QStringList>

namespace drennic {

// The rows of the file list: each row's text is the full path of one input file. Rows are numbered
// from 1 to Count(), appended at the end, never sorted; duplicates are allowed.
class FileRows {
public:
    virtual ~FileRows() = default;

    virtual int Count() const = 0;
    virtual QString Text(int index) const = 0;
    virtual void SetText(int index, const QString& text) = 0;
    virtual void Add(const QString& text) = 0;
    // Removes one row; later rows move up by one.
    virtual void Remove(int index) = 0;
    virtual void Clear() = 0;
    // The selected row's index, 0 when none is selected.
    virtual int SelectedIndex() const = 0;
    virtual void Select(int index) = 0;
    // Scrolls the list so that the row is visible.
    virtual void EnsureVisible(int index) = 0;
};

// All row texts in order.
QStringList RowTexts(const FileRows& rows);

// Rows kept in memory, for work without a window.
class RowList : public FileRows {
public:
    int Count() const override { return static_cast<int>(texts_.size()); }
    QString Text(int index) const override { return texts_.at(index - 1); }
    void SetText(int index, const QString& text) override { texts_[index - 1] = text; }
    void Add(const QString& text) override { texts_.append(text); }
    void Remove(int index) override;
    void Clear() override;
    int SelectedIndex() const override { return selected_; }
    void Select(int index) override { selected_ = index; }
    void EnsureVisible(int index) override { lastMadeVisible_ = index; }

    const QStringList& Texts() const { return texts_; }
    int LastMadeVisible() const { return lastMadeVisible_; }

private:
    QStringList texts_;
    int selected_ = 0;
    int lastMadeVisible_ = 0;
};

}  // namespace drennic
