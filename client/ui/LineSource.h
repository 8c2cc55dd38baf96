#pragma once

#include <QList>
#include <QString>

// Read access to lines kept by someone else, so a view can show them without copying them.
class LineSource
{
public:
    enum class Tone { Plain, Warning, Danger };
    // A stretch of a line to pick out, such as a found text.
    struct Mark
    {
        int column = 0;
        int length = 0;
        bool current = false;
    };

    virtual ~LineSource() = default;
    virtual int lineCount() const = 0;
    // The display text of one line, without a line break.
    virtual QString line(int index) const = 0;
    // line(index).size(), without building the string.
    virtual int lineLength(int index) const = 0;
    // The colour the line's text is written in.
    virtual Tone tone(int) const { return Tone::Plain; }
    virtual QList<Mark> marks(int) const { return {}; }
};
