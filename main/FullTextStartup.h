#pragma once

#include <QObject>

#include <memory>

class FullTextCatalogue;
class QWidget;

// The catalogue's full-text index for the program run, brought up to date on a thread of its
// own once the main window has been painted for the first time and a moment has passed, so that
// start-up never waits for it.
class FullTextStartup : public QObject
{
    Q_OBJECT
public:
    // Needs the document connection open and the document folders read.
    explicit FullTextStartup(QWidget *window);
    ~FullTextStartup() override;

    FullTextCatalogue *catalogue() const { return m_catalogue.get(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    std::unique_ptr<FullTextCatalogue> m_catalogue;
};
