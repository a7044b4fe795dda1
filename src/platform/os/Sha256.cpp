/*
 * Hashes the bytes through Qt in one call and writes the 32-byte digest as hexadecimal text.
 */
#include "platform/os/Sha256.h"

#include <QByteArray>
#include <QCryptographicHash>

namespace os {

std::string Sha256Hex(std::string_view bytes)
{
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())), QCryptographicHash::Sha256);
    return digest.toHex().toStdString();
}

} // namespace os
