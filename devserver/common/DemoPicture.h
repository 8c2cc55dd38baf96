#pragma once

#include <QByteArray>

namespace devserver {

// Small PNG pictures for demo data (report evidence, ticket attachments), drawn without a
// GUI library: a blocky landscape whose colours and shapes follow the variant, so each
// record gets a picture of its own and every run gets the same ones.
namespace DemoPicture {

QByteArray png(int width, int height, quint32 variant);

} // namespace DemoPicture

} // namespace devserver
