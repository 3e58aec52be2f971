#pragma once
// The caller-ID control as both programs see it: Start and Command, and three events. Hosts
// hold an ICIDv5 so that tests can give them a control that raises events directly.
#include <QObject>
#include <QString>

namespace platform {

class ICIDv5 : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Begins listening to the device; a repeated call leaves a running control running.
    virtual void Start() = 0;
    // "devicemodel": the attached device's model, "" when none; "serial": its serial number.
    // Never blocks: the answers come from what the device last said.
    virtual QString Command(const QString& name) = 0;

    // The control draws nothing; the hosts still say that it is hidden.
    bool Visible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }

signals:
    void OnActivate();
    // Texts as the device sent them; DateTime is the device's stamp (local time when it gave none).
    void OnCallerID(const QString& DeviceID, const QString& Line, const QString& PhoneNumber,
                    const QString& DateTime, const QString& OtherText);
    // Current levels of the device's lines, unchecked texts.
    void OnSignalA(const QString& Level1, const QString& Level2, const QString& Level3,
                   const QString& Level4, const QString& Level5, const QString& Level6,
                   const QString& Level7, const QString& Level8);

private:
    bool visible_ = true;
};

} // namespace platform
