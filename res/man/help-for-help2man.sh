#!/bin/sh
# Runs $ZELTRA_PROGRAM with the option help2man asks for (--help, --version) and brings its usage into
# the form help2man takes as the synopsis: a usage continued on indented lines joined into one line,
# "Usage:" capitalised, the program's other calls as "or:" lines, and "commands:" a section heading.
"$ZELTRA_PROGRAM" "$@" |
  sed -e ':join' -e '$!N' -e 's/\n \{10,\}\[/ [/' -e 't join' -e 'P' -e 'D' |
  sed -e '1s/^usage:/Usage:/' -e 's/^ \{6,\}\(zeltra[a-z-]* \)/  or: \1/' -e 's/^commands:$/\nCommands:/'
