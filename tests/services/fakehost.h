// A stand-in for the main window as the shared services see it: it answers
// file dialogs from a queue, counts the reopening of recordsets and the
// showing of the containers panel, keeps the colour cursor, offers open
// container and pallet recordsets on the connections the test gives, and
// notes the holds and the progress of file work.
#pragma once

#include "platform/dialogs/taskdialog.h"
#include "platform/jet/recordset.h"
#include "services/filework.h"
#include "services/servicehost.h"

#include <QList>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <memory>

class FakeHost : public ServiceHost {
public:
    FakeHost() { ServiceHost::install(this); }
    ~FakeHost() override { ServiceHost::install(nullptr); }

    // Answers of the next file dialogs, in order; nullopt is a cancel.
    QList<std::optional<QString>> answers;
    // What each dialog was asked with.
    QList<FileRequest> requests;
    int reopenedRecordsets = 0;
    int reopenedResults = 0;
    // Reads of the recordsets' rows ahead, and how many of them came while
    // file work held the window.
    int rowsReadAhead = 0;
    int rowsReadAheadHeld = 0;
    int containersShown = 0;
    qint16 colorPos = -1;
    qint32 colorVal = -1;
    QWidget window;
    TaskDialog tsk;
    std::shared_ptr<jet::Recordset> containers;
    std::shared_ptr<jet::Recordset> boxes;
    // Called inside InizialieRecordset / InizialieRecordsetOptim, e.g. to
    // check which connections are open at that moment.
    std::function<void()> onReopen;
    // The holds of file work under way, the most held at once, and the
    // progress shown under them (thousandths, -1 for the moving bar).
    int fileWorkHolds = 0;
    int mostFileWorkHolds = 0;
    QList<int> progressShown;
    // The progress shown last, for a step beside the window to look at.
    std::atomic<int> progressNow = 0;

    QWidget* mainWindow() override { return &window; }
    TaskDialog* taskDialog() override { return &tsk; }
    std::optional<QString> askFile(const FileRequest& request) override {
        requests.append(request);
        return answers.isEmpty() ? std::nullopt : answers.takeFirst();
    }
    void InizialieRecordset() override {
        ++reopenedRecordsets;
        if (onReopen)
            onReopen();
    }
    void InizialieRecordsetOptim() override {
        ++reopenedResults;
        if (onReopen)
            onReopen();
    }
    // Reads no rows, but through the work as the window does: its progress
    // shows.
    void readRecordsetRowsAhead(FileWork& work) override {
        ++rowsReadAhead;
        if (fileWorkHolds > 0)
            ++rowsReadAheadHeld;
        work.run([] {});
    }
    void showContainersPanel() override { ++containersShown; }
    void holdForFileWork(bool hold) override {
        fileWorkHolds += hold ? 1 : -1;
        mostFileWorkHolds = std::max(mostFileWorkHolds, fileWorkHolds);
    }
    void showFileWorkProgress(int thousandths) override {
        progressShown.append(thousandths);
        progressNow = thousandths;
    }
    jet::Recordset* containersRecordset() override { return containers.get(); }
    jet::Recordset* boxesRecordset() override { return boxes.get(); }
    qint16 colorCurrPos() override { return colorPos; }
    qint32 colorCurrVal() override { return colorVal; }
    void setColorCurrPos(qint16 pos) override { colorPos = pos; }
    void setColorCurrVal(qint32 colour) override { colorVal = colour; }
};
