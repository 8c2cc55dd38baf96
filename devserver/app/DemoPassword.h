#pragma once

#include <QString>

namespace devserver::DemoPassword {

// Four groups of four letters and digits, e.g. "k7pm-x2qa-9fhd-w3ne", without look-alikes
// such as 0/o or 1/l, so it can be read off a terminal and typed.
QString generate();

} // namespace devserver::DemoPassword
