#pragma once

#include <QString>

// Read access to lines kept by someone else, so a view can show them without copying them.
class LineSource
{
public:
    virtual ~LineSource() = default;
    virtual int lineCount() const = 0;
    // The display text of one line, without a line break.
    virtual QString line(int index) const = 0;
    // line(index).size(), without building the string.
    virtual int lineLength(int index) const = 0;
};
