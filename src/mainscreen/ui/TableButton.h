#pragma once

#include "mainscreen/core/TableMap.h"

#include <QAbstractButton>

namespace vb {

// One table of the map. The state is painted as a colour and a word, with a symbol where the button
// is wide enough, so it reads from across the counter and does not depend on telling colours apart.
class TableButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString picture READ pictureText)
    Q_PROPERTY(QString shownPicture READ shownPicture)
public:
    TableButton(int number, QWidget* parent = nullptr);

    int number() const { return m_number; }
    TablePicture picture() const { return m_picture; }
    void setPicture(TablePicture picture);
    QString pictureText() const { return pictureName(m_picture); }
    // The picture as drawn now: the "P" variant while the mouse is over the button.
    QString shownPicture() const;

    // The font the state word is painted in at the button's present size.
    QFont wordFont() const;

    QSize sizeHint() const override { return {62, 52}; }
    QSize minimumSizeHint() const override { return {36, 30}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int m_number;
    TablePicture m_picture = TablePicture::Green;
};

} // namespace vb
