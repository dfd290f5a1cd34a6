# bash completion for tesk.
#
# The options come from the program's own --help, read once for each
# binary, so a new option is completed without a change here: a long
# option with "=FILE" (or " FILE") completes file names, one with
# "=word|word" (lower case) completes those words, "[=...]" is an optional
# argument. Operands are file names.

# Reads "BINARY --help" into _tesk_long (long option -> its argument as
# --help shows it) and _tesk_short (short letter -> long option).
_tesk_read_help() {
  local bin=$1 line re_option='^  (-([[:alnum:]]), |    )--([[:alnum:]][[:alnum:]-]*)(\[?=[^ ]*| [A-Z][^ ]*)?( |$)'
  local re_job='^  tesk --([[:alnum:]][[:alnum:]-]*) '
  _tesk_long=() _tesk_short=()
  while IFS= read -r line; do
    if [[ $line =~ $re_job ]]; then
      _tesk_long[${BASH_REMATCH[1]}]=
    elif [[ $line =~ $re_option ]]; then
      _tesk_long[${BASH_REMATCH[3]}]=${BASH_REMATCH[4]# }
      [[ -n ${BASH_REMATCH[2]} ]] && _tesk_short[${BASH_REMATCH[2]}]=${BASH_REMATCH[3]}
    fi
  done < <(LC_ALL=C "$bin" --help 2>/dev/null)
  _tesk_help_of=$bin
}

# Completes the argument VALUE of the long option NAME, each reply
# preceded by PREFIX.
_tesk_argument() {
  local name=$1 value=$2 prefix=$3 spec=${_tesk_long[$1]} word
  spec=${spec#[}
  spec=${spec%]}
  spec=${spec#=}
  if [[ $spec =~ ^[a-z][a-z0-9|-]*$ ]]; then
    local IFS='|'
    for word in $spec; do
      [[ $word == "$value"* ]] && COMPREPLY+=("$prefix$word")
    done
  elif [[ $spec == FILE ]]; then
    compopt -o filenames 2>/dev/null
    while IFS= read -r word; do COMPREPLY+=("$prefix$word"); done < <(compgen -f -- "$value")
  fi
}

# The long options beginning with CUR; those that need an argument are
# offered with their "=".
_tesk_long_options() {
  local cur=$1 name spec
  for name in "${!_tesk_long[@]}"; do
    [[ --$name == "$cur"* ]] || continue
    spec=${_tesk_long[$name]}
    if [[ $spec == [A-Z=]* && $spec != \[* ]]; then
      COMPREPLY+=("--$name=")
      compopt -o nospace 2>/dev/null
    else
      COMPREPLY+=("--$name")
    fi
  done
}

_tesk() {
  local bin=${COMP_WORDS[0]} cur=${COMP_WORDS[COMP_CWORD]} prev= before=
  ((COMP_CWORD >= 1)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  ((COMP_CWORD >= 2)) && before=${COMP_WORDS[COMP_CWORD - 2]}
  COMPREPLY=()
  if ! type -P "$bin" >/dev/null 2>&1 && [[ ! -x $bin ]]; then bin=tesk; fi
  declare -gA _tesk_long _tesk_short
  [[ ${_tesk_help_of-} == "$bin" ]] || _tesk_read_help "$bin"

  # --name=value: one word, or three where "=" breaks words.
  if [[ $cur == --*=* ]]; then
    local name=${cur%%=*}
    _tesk_argument "${name#--}" "${cur#*=}" "$name="
    return
  elif [[ $cur == = && $prev == --* ]]; then
    _tesk_argument "${prev#--}" "" ""
    return
  elif [[ $prev == = && $before == --* ]]; then
    _tesk_argument "${before#--}" "$cur" ""
    return
  fi
  # An option's argument in the next word: --output FILE, -o FILE.
  local taker=
  if [[ $prev == --?* ]]; then
    taker=${prev#--}
  elif [[ $prev == -? && -n ${_tesk_short[${prev#-}]-} ]]; then
    taker=${_tesk_short[${prev#-}]}
  fi
  if [[ -n $taker && ${_tesk_long[$taker]-} == [A-Z=]* ]]; then
    _tesk_argument "$taker" "$cur" ""
    return
  fi
  if [[ $cur == --* ]]; then
    _tesk_long_options "$cur"
  elif [[ $cur == -?* ]]; then
    COMPREPLY=("$cur")
  else
    compopt -o filenames 2>/dev/null
    local word
    while IFS= read -r word; do COMPREPLY+=("$word"); done < <(compgen -f -- "$cur")
  fi
}

complete -F _tesk tesk
