/*
 * Analyses sample files on a background thread and shows the proposed mapping in a table where
 * root keys and groups can be corrected. A timer on the message thread polls the worker, takes its
 * results once and turns them into mappedRows, which the table reads and the edits change. The
 * threads share only an atomic file count, for the progress bar, and the results with their
 * finished flag, under a lock. The buttons end the enclosing AlertWindow with 1 for apply or 0 for
 * cancel.
 */
#include "editor/CAutoMapPreview.h"

#include "model/NoteNames.h"

//==============================================================================
// The analysis thread: the files' names, stored root keys and pitch.

class CAutoMapPreview::Analysis : public juce::Thread
{
public:
    Analysis(std::vector<std::string> p, SampleAnalysisOptions o)
        : juce::Thread("Vorla Sampler Editor Auto-map Analysis"), paths(std::move(p)), options(o)
    {
        // Started in the constructor body, when the members run() uses are already initialised.
        startThread(juce::Thread::Priority::low);
    }
    // Waits without a time limit, because run() uses members that are destroyed right after this.
    // The wait lasts until the analysis next calls its progress callback and sees the exit
    // request.
    ~Analysis() override { stopThread(-1); }

    void run() override
    {
        auto analysed = analyseSampleFiles(paths, options,
                                           [this](size_t done, size_t)
                                           {
                                               filesDone = done;
                                               // Returning false asks the analysis to stop early.
                                               return !threadShouldExit();
                                           });
        // Locked only after the long analysis, so the polling timer is not held up by it. The
        // results and the flag change under one lock, so takeResults cannot see one without the
        // other.
        const std::lock_guard<std::mutex> lock(resultLock);
        results = std::move(analysed);
        finished = true;
    }

    // An empty list counts as complete, which avoids dividing zero by zero; 3 of 12 files give
    // 0.25.
    double fraction() const { return paths.empty() ? 1.0 : double(filesDone) / double(paths.size()); }
    // Message thread: the results once the run has ended.
    bool takeResults(std::vector<SampleFileAnalysis>& out)
    {
        const std::lock_guard<std::mutex> lock(resultLock);
        if (!finished)
            return false;
        // Moves the results out while finished stays true, so a later call would succeed without
        // them. The caller therefore stops polling after the first success.
        out = std::move(results);
        return true;
    }

private:
    const std::vector<std::string> paths;
    const SampleAnalysisOptions options;
    std::atomic<size_t> filesDone { 0 };
    std::mutex resultLock;
    std::vector<SampleFileAnalysis> results;
    bool finished = false;
};

//==============================================================================
// Editable cells

// The root key: its name, edited as a name or a number.
class CAutoMapPreview::RootCell : public juce::Label
{
public:
    explicit RootCell(CAutoMapPreview& o) : owner(o)
    {
        // A double click starts editing, a single click does not, and losing the focus keeps the
        // typed text.
        setEditable(false, true, false);
        onTextChange = [this]
        {
            if (const auto key = NoteNames::parse(getText().toStdString()))
                owner.setRootKey(row, *key);
            else
                setText(owner.cellText(row, rootColumn), juce::dontSendNotification); // not a note: unchanged
        };
    }
    void show(int newRow)
    {
        // The table reuses cells for other rows, so the row is stored first: both the text below
        // and later edits go by it.
        row = newRow;
        setText(owner.cellText(row, rootColumn), juce::dontSendNotification);
    }

private:
    CAutoMapPreview& owner;
    int row = 0;
};

class CAutoMapPreview::GroupCell : public juce::ComboBox
{
public:
    GroupCell(CAutoMapPreview& o, const juce::String& currentName) : owner(o)
    {
        addItem(currentName, 1);
        addItem(kRoundRobinGroupName, 2);
        // The row is read when the choice changes, not when the cell is made, so a reused cell
        // edits the row it shows now.
        onChange = [this]
        { owner.setGroup(row, getSelectedId() == 2 ? AutoMapGroup::roundRobin : AutoMapGroup::current); };
    }
    void show(int newRow, AutoMapGroup group)
    {
        row = newRow;
        // Without a notification, since showing a row is not a choice by the user; onChange would
        // call setGroup and refresh the table again.
        setSelectedId(group == AutoMapGroup::roundRobin ? 2 : 1, juce::dontSendNotification);
    }

private:
    CAutoMapPreview& owner;
    int row = 0;
};

//==============================================================================

CAutoMapPreview::CAutoMapPreview(std::vector<std::string> storedPaths, AutoMapSettings s, juce::String groupName)
    : settings(s), currentGroupName(std::move(groupName))
{
    setSize(720, 420);
    // The count is read here because storedPaths is moved into the analysis at the end of the
    // constructor.
    status.setText("Analysing " + juce::String((int)storedPaths.size()) + " files...", juce::dontSendNotification);
    addAndMakeVisible(status);
    addAndMakeVisible(progressBar);

    auto& header = table.getHeader();
    const auto flags = juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable;
    header.addColumn("File", fileColumn, 200, 60, -1, flags);
    header.addColumn("Root", rootColumn, 110, 60, -1, flags);
    header.addColumn("From", fromColumn, 90, 40, -1, flags);
    header.addColumn("Keys", keysColumn, 110, 40, -1, flags);
    header.addColumn("Velocities", velocitiesColumn, 70, 40, -1, flags);
    header.addColumn("Group", groupColumn, 120, 60, -1, flags);
    table.setRowHeight(22);
    addAndMakeVisible(table);

    // There is nothing to apply until the analysis has produced rows.
    applyButton.setEnabled(false);
    applyButton.onClick = [this] { finish(1); };
    cancelButton.onClick = [this] { finish(0); };
    addAndMakeVisible(applyButton);
    addAndMakeVisible(cancelButton);

    analysis = std::make_unique<Analysis>(std::move(storedPaths), settings.analysis);
    startTimer(50);
}

CAutoMapPreview::~CAutoMapPreview()
{
    // The timer goes first because its callback dereferences analysis.
    stopTimer();
    analysis.reset(); // asks a running analysis to stop and waits for it
}

void CAutoMapPreview::resized()
{
    auto area = getLocalBounds();
    auto top = area.removeFromTop(24);
    status.setBounds(top.removeFromLeft(top.getWidth() / 2));
    progressBar.setBounds(top.reduced(2));
    auto bottom = area.removeFromBottom(30);
    cancelButton.setBounds(bottom.removeFromRight(90).reduced(2));
    applyButton.setBounds(bottom.removeFromRight(90).reduced(2));
    table.setBounds(area.reduced(0, 4));
}

void CAutoMapPreview::timerCallback()
{
    progress = analysis->fraction();
    std::vector<SampleFileAnalysis> files;
    if (!analysis->takeResults(files))
        return;
    // The results can be taken only once, so polling ends before they are used.
    stopTimer();
    for (const auto& file : files)
        if (!file.readable)
            unreadable.add(juce::String::fromUTF8(file.fileName.c_str()));
    mappedRows = autoMapRows(files, settings);
    analysisDone();
}

void CAutoMapPreview::analysisDone()
{
    analysing = false;
    progress = 1.0;
    juce::String text = juce::String((int)mappedRows.size()) + " files mapped";
    if (!unreadable.isEmpty())
        text << "; not readable: " << unreadable.joinIntoString(", ");
    status.setText(text, juce::dontSendNotification);
    // When no file could be mapped, only Cancel is left.
    applyButton.setEnabled(!mappedRows.empty());
    rowsChanged();
}

void CAutoMapPreview::rowsChanged()
{
    table.updateContent();
    table.repaint();
}

// Makes the user's key final for the row, then recomputes the ranges. fillRanges works on the
// whole list, so other rows may change as well and the entire table is refreshed.
void CAutoMapPreview::setRootKey(int row, int key)
{
    if (row < 0 || row >= (int)mappedRows.size())
        return;
    auto& r = mappedRows[(size_t)row];
    r.rootKey = key;
    r.source = RootSource::user;
    r.confidence = 1.0;
    r.fineTune = 0.0f; // the detected tune belonged to the detected key
    fillRanges(mappedRows, normalised(settings.request));
    rowsChanged();
}

// Changes only the group; key and velocity ranges stay as they are.
void CAutoMapPreview::setGroup(int row, AutoMapGroup group)
{
    if (row < 0 || row >= (int)mappedRows.size())
        return;
    mappedRows[(size_t)row].group = group;
    rowsChanged();
}

void CAutoMapPreview::finish(int result)
{
    // Does nothing when the component is not inside an AlertWindow.
    if (auto* dialog = findParentComponentOfClass<juce::AlertWindow>())
        dialog->exitModalState(result);
}

int CAutoMapPreview::getNumRows()
{
    return (int)mappedRows.size();
}

// Supplies the text both for painted cells and for RootCell, which also uses it to restore a
// rejected entry.
juce::String CAutoMapPreview::cellText(int row, int column) const
{
    if (row < 0 || row >= (int)mappedRows.size())
        return {};
    const auto& r = mappedRows[(size_t)row];
    const auto note = [](int key) { return juce::String(NoteNames::name(key)); };
    switch (column)
    {
    case fileColumn:
        return juce::String::fromUTF8(r.fileName.c_str());
    case rootColumn:
    {
        juce::String text(NoteNames::nameWithNumber(r.rootKey));
        // The tune is cut to whole cents towards zero: 12.7 shows as "+12 ct" and -12.7 as "-12
        // ct", the minus sign coming from the number itself. An exact zero shows no tune.
        if (r.fineTune != 0.0f)
            text << " " << (r.fineTune > 0 ? "+" : "") << juce::String((int)r.fineTune) << " ct";
        return text;
    }
    case fromColumn:
        // Only a key detected from the pitch shows its confidence: 0.874 gives "pitch 87%".
        if (r.source == RootSource::pitch)
            return "pitch " + juce::String(juce::roundToInt(r.confidence * 100.0)) + "%";
        return r.source == RootSource::none ? juce::String("spread") : juce::String(rootSourceName(r.source));
    case keysColumn:
        return note(r.keyLow) + " - " + note(r.keyHigh);
    case velocitiesColumn:
        return juce::String(r.velocityLow) + " - " + juce::String(r.velocityHigh);
    case groupColumn:
        return r.group == AutoMapGroup::roundRobin ? juce::String(kRoundRobinGroupName) : currentGroupName;
    default:
        return {};
    }
}

void CAutoMapPreview::paintRowBackground(juce::Graphics& g, int, int, int, bool selected)
{
    if (selected)
        g.fillAll(juce::Colour(0xFF87CEEB));
}

void CAutoMapPreview::paintCell(juce::Graphics& g, int row, int column, int width, int height, bool)
{
    g.setColour(table.findColour(juce::ListBox::textColourId));
    g.drawText(cellText(row, column), 4, 0, width - 8, height, juce::Justification::centredLeft, true);
}

// JUCE hands over the cell's old component, which must be either returned or deleted here. A
// component of the right class is kept and pointed at the new row; a null one fails the cast, and
// deleting it has no effect.
juce::Component* CAutoMapPreview::refreshComponentForCell(int row, int column, bool, juce::Component* existing)
{
    if (column == rootColumn)
    {
        auto* cell = dynamic_cast<RootCell*>(existing);
        if (cell == nullptr)
        {
            delete existing;
            cell = new RootCell(*this);
        }
        cell->show(row);
        return cell;
    }
    if (column == groupColumn)
    {
        auto* cell = dynamic_cast<GroupCell*>(existing);
        if (cell == nullptr)
        {
            delete existing;
            cell = new GroupCell(*this, currentGroupName);
        }
        cell->show(row, mappedRows[(size_t)row].group);
        return cell;
    }
    // The other columns are painted as plain text and need no component.
    delete existing;
    return nullptr;
}
