# fish completion for chinese-rings: every option, ring counts for --rings,
# and for --from and --to the all-on and all-off positions of the ring count
# chosen so far (-n, or a position already given; 7 otherwise).

# The ring count that the words before the cursor choose.
function __chinese_rings_count
    set -l words (commandline -opc)
    set -l rings 7
    set -l i 2
    while test $i -le (count $words)
        set -l word $words[$i]
        set -l value
        switch $word
            case -n --rings -f --from -t --to
                set i (math $i + 1)
                set value $words[$i]
            case '--*=*'
                set value (string split -m 1 = -- $word)[2]
                set word (string split -m 1 = -- $word)[1]
            case '-n?*' '-f?*' '-t?*'
                set value (string sub -s 3 -- $word)
                set word (string sub -l 2 -- $word)
        end
        switch $word
            case -n --rings
                string match -qr '^[0-9]+$' -- $value; and set rings $value
            case -f --from -t --to
                string match -qr '^[01]+$' -- $value; and set rings (string length -- $value)
        end
        set i (math $i + 1)
    end
    echo $rings
end

# The all-on and all-off positions of that count.
function __chinese_rings_positions
    set -l rings (string replace -r '^0+(?=.)' '' -- (__chinese_rings_count))
    string match -qr '^([1-9]|1[0-2])$' -- $rings; or return
    printf '%s\tall on\n' (string repeat -n $rings 1)
    printf '%s\tall off\n' (string repeat -n $rings 0)
end

complete -c chinese-rings -f
complete -c chinese-rings -s n -l rings -x -a '1 2 3 4 5 6 7 8 9 10 11 12' -d 'solve N rings'
complete -c chinese-rings -s u -l up -d 'put all rings on instead of taking them off'
complete -c chinese-rings -s f -l from -x -a '(__chinese_rings_positions)' -d 'start from POSITION'
complete -c chinese-rings -s t -l to -x -a '(__chinese_rings_positions)' -d 'end at POSITION'
complete -c chinese-rings -s d -l delay -x -a '0 100 250 500 1000' -d 'hold each frame MS milliseconds'
complete -c chinese-rings -s s -l step -d 'hold each frame until a key is pressed'
complete -c chinese-rings -s p -l play -d 'play the puzzle yourself'
complete -c chinese-rings -s 2 -l double -d 'let rings 1 and 2 move together, as one move'
complete -c chinese-rings -s c -l continue -d 'take up the saved game where it was left'
complete -c chinese-rings -l no-mouse -d 'in a game, leave the mouse to the terminal'
complete -c chinese-rings -l plain -d 'a game in lines, for a screen reader or a pipe'
complete -c chinese-rings -l save -d 'a new game may replace the saved one, from a pipe too'
complete -c chinese-rings -l no-save -d 'a game that neither reads nor writes the save'
complete -c chinese-rings -s h -l help -d 'show the help and exit'
complete -c chinese-rings -s V -l version -d 'show the version and exit'
