#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace zorvik {

// One document attached to a movement; `name` is the file name as shown.
struct MovementDocument {
    QUuid id;
    QString name;

    friend bool operator==(const MovementDocument &, const MovementDocument &) = default;
};

// The local note of one movement, kept per account by movement id.
struct MovementNote {
    QString text;
    QStringList tags;
    QList<MovementDocument> documents;

    friend bool operator==(const MovementNote &, const MovementNote &) = default;
};

} // namespace zorvik
