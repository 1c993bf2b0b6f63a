#include "cli/Arguments.h"

namespace ginrei::cli {

CommandArguments::CommandArguments(const QString& command,
                                   std::initializer_list<QCommandLineOption> options)
    : command_(command), help_(QStringList{QStringLiteral("help"), QStringLiteral("h")}) {
    parser_.addOptions(options);
    parser_.addOption(help_);
}

CommandArguments::Outcome CommandArguments::parse(const QStringList& args,
                                                  qsizetype maxPositional) {
    // The parser takes the program's name first.
    if (!parser_.parse(QStringList{command_} + args)) {
        const QStringList unknown = parser_.unknownOptionNames();
        if (!unknown.isEmpty() || args.isEmpty()) {
            const QString name = unknown.value(0);
            unknownArgument_ = name.size() == 1 ? u'-' + name : QStringLiteral("--") + name;
            return Outcome::UnknownArgument;
        }
        // An option known but without its value can only be the last
        // argument: the parser takes whatever follows an option as its value.
        optionWithoutValue_ = args.last();
        return Outcome::MissingValue;
    }
    if (parser_.isSet(help_))
        return Outcome::Help;
    if (parser_.positionalArguments().size() > maxPositional) {
        unknownArgument_ = parser_.positionalArguments().at(maxPositional);
        return Outcome::UnknownArgument;
    }
    return Outcome::Parsed;
}

std::optional<int> CommandArguments::number(const QCommandLineOption& option) const {
    if (!parser_.isSet(option))
        return std::nullopt;
    bool ok = false;
    const int n = parser_.value(option).toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

}  // namespace ginrei::cli
