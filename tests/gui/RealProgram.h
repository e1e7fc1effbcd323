// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers for tests that start the real program (build/bin/zentiro) as a user would: run it to its
// end, give it a virtual display of the test's own (Xvfb), press its keys there (xdotool).

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace real {

inline const QString kProgram = QStringLiteral(ZENTIRO_BINARY);

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the program to its end with the given arguments and environment.
inline Run runProgram(const QStringList& arguments, const QProcessEnvironment& env, const QString& folder = QString())
{
    QProcess p;
    p.setProcessEnvironment(env);
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(kProgram, arguments);
    Run run;
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        run.err = QStringLiteral("<did not end>");
        return run;
    }
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

// The environment of a machine without any display.
inline QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    return env;
}

// The environment of the program on the given X display.
inline QProcessEnvironment onDisplay(const QString& display)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
}

// An X server of the test's own, gone with the object.
class VirtualDisplay {
public:
    bool start()
    {
        server_.setProgram(QStringLiteral("Xvfb"));
        server_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                              QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp")});
        server_.start();
        if (!server_.waitForStarted(10000))
            return false;
        // Xvfb writes the number of the display it took once it accepts clients.
        QByteArray number;
        while (!number.contains('\n') && server_.waitForReadyRead(10000))
            number += server_.readAllStandardOutput();
        name_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        return number.contains('\n');
    }
    ~VirtualDisplay()
    {
        server_.terminate();
        if (!server_.waitForFinished(5000))
            server_.kill();
        server_.waitForFinished();
    }
    QString name() const { return name_; }

private:
    QProcess server_;
    QString name_;
};

// Runs xdotool on the display; returns its output, or nothing when it failed.
inline std::optional<QString> xdotool(const QString& display, const QStringList& arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xdotool"), arguments);
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished();
        return std::nullopt;
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The first shown window whose title matches the pattern, waited for; empty when none shows.
inline QString shownWindow(const QString& display, const QString& title)
{
    return xdotool(display, {"search", "--sync", "--onlyvisible", "--name", title})
        .value_or(QString())
        .section(QLatin1Char('\n'), 0, 0)
        .trimmed();
}

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The program started on a display of its own, ended with the object.
class ProgramOnDisplay {
public:
    // Starts the display, then the program in `folder` with `arguments`; `adjust` may change the
    // program's environment first.
    bool start(const QString& folder, const QStringList& arguments,
               const std::function<void(QProcessEnvironment&)>& adjust = {})
    {
        return startCommand(folder, kProgram, arguments, adjust);
    }
    // The same with a command that starts the program in its own process (a shell that execs it,
    // to hand it arguments that are not UTF-8).
    bool startCommand(const QString& folder, const QString& command, const QStringList& arguments,
                      const std::function<void(QProcessEnvironment&)>& adjust = {})
    {
        if (!display_.start())
            return false;
        QProcessEnvironment env = onDisplay(display_.name());
        if (adjust)
            adjust(env);
        program_.setProcessEnvironment(env);
        program_.setWorkingDirectory(folder);
        program_.start(command, arguments);
        return program_.waitForStarted();
    }
    ~ProgramOnDisplay()
    {
        program_.kill();
        program_.waitForFinished();
    }

    QProcess& process() { return program_; }
    QString display() const { return display_.name(); }
    // The first shown window whose title matches; empty when none shows.
    QString window(const QString& title) const { return shownWindow(display_.name(), title); }
    // Gives the window the keyboard and presses the keys there ("ctrl+s", "F5", "Return").
    bool press(const QString& window, const QString& keys) const
    {
        return xdotool(display_.name(), {"windowfocus", "--sync", window}).has_value() &&
               xdotool(display_.name(), {"key", "--clearmodifiers", keys}).has_value();
    }
    bool type(const QString& text) const
    {
        return xdotool(display_.name(), {"type", "--delay", "20", text}).has_value();
    }

private:
    VirtualDisplay display_;
    QProcess program_;
};

}  // namespace real
