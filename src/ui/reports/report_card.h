#pragma once

#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_card.h"

#include <QVBoxLayout>

namespace zorvik {

// Makes `card` the whole of `owner` under its title and gives the column of its content,
// its blocks the card's spacing apart.
inline QVBoxLayout *fillWithCard(QWidget *owner, VessaCard *card, const QString &title, const QString &identifier)
{
    vessaSetIdentifier(card, identifier);
    card->setTitle(title);
    auto *root = new QVBoxLayout(owner);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(card);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(VessaCard::spacing));
    card->setContent(content);
    return column;
}

} // namespace zorvik
