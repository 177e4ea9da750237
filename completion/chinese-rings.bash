# bash completion for chinese-rings: every option, ring counts for --rings,
# and for --from and --to the all-on and all-off positions of the ring count
# chosen so far (-n, or a position already given; 7 otherwise).

_chinese_rings()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    # bash splits --rings=4 into "--rings" "=" "4"
    if [[ $cur == = ]]; then
        cur=
    elif [[ $prev == = ]]; then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    fi

    local rings=7 i word value
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        value=
        if [[ ${COMP_WORDS[i + 1]} == = ]]; then
            ((i + 2 < COMP_CWORD)) && value=${COMP_WORDS[i + 2]}
        elif ((i + 1 < COMP_CWORD)); then
            value=${COMP_WORDS[i + 1]}  # not the word being completed
        fi
        case $word in
            -n | --rings) [[ $value =~ ^[0-9]+$ ]] && rings=$((10#$value)) ;;
            -n[0-9]*) rings=$((10#${word#-n})) ;;
            -f | --from | -t | --to) [[ $value =~ ^[01]+$ ]] && rings=${#value} ;;
        esac
    done

    case $prev in
        -n | --rings)
            COMPREPLY=($(compgen -W "1 2 3 4 5 6 7 8 9 10 11 12" -- "$cur"))
            return
            ;;
        -f | --from | -t | --to)
            ((rings >= 1 && rings <= 12)) || return
            local blanks
            printf -v blanks '%*s' "$rings" ''
            COMPREPLY=($(compgen -W "${blanks// /1} ${blanks// /0}" -- "$cur"))
            return
            ;;
        -d | --delay)
            COMPREPLY=($(compgen -W "0 100 250 500 1000" -- "$cur"))
            return
            ;;
    esac

    local options="-n --rings= -u --up -f --from= -t --to= -d --delay= -s --step -p --play -2 --double -c --continue --no-mouse --plain --save --no-save -h --help -V --version"
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    if [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]]; then
        compopt -o nospace 2>/dev/null
    fi
}
complete -F _chinese_rings chinese-rings
