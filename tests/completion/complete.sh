#!/usr/bin/env bash
# complete.sh COMPLETION FOLDER LINE: what the completion offers for LINE, the cursor at its end, in
# FOLDER, as an interactive bash with bash-completion would: the words one a line, sorted, then the
# line "(nospace)" where no blank would follow a single word.
set -u
source /usr/share/bash-completion/bash_completion
source "$1"
cd "$2" || exit 1

COMP_WORDBREAKS=$' \t\n"\'><=;|&(:'
COMP_LINE=$3
COMP_POINT=${#COMP_LINE}
# Readline's words: split at blanks, each run of the word-break characters = and : a word of its own.
mapfile -t COMP_WORDS < <(grep -oE '[=:]+|[^[:space:]=:]+' <<< "$COMP_LINE")
[[ $COMP_LINE == *[[:space:]] ]] && COMP_WORDS+=("")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))

# compopt works only inside a real completion; here it notes what the completion asked for.
nospace=
compopt() {
  [[ $* == *nospace* ]] && nospace=yes
  return 0
}

COMPREPLY=()
_zeltra_cli "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]:-}"
((${#COMPREPLY[@]})) && printf '%s\n' "${COMPREPLY[@]}" | sort
[[ $nospace ]] && echo '(nospace)'
exit 0
