# Sourced by the scripts, from the top of the source tree: reading
# targets.tsv, the table of every target's facts.

posixrt_table=${posixrt_table:-targets.tsv}

# The names of the targets, in table order, one a line.
target_names() {
    awk -F'\t' '!/^#/ && NF { print $1 }' "$posixrt_table"
}

# target_column TARGET COLUMN: that column of the target's row, by the name
# the header line gives it ("-" prints nothing). Fails for an unknown target.
target_column() {
    awk -F'\t' -v name="$1" -v column="$2" '
        /^#name\t/ { for (i = 1; i <= NF; i++) { c = $i; sub(/^#/, "", c); at[c] = i } next }
        /^#/ || !NF { next }
        $1 == name {
            found = 1
            if (!(column in at)) { print "targets.sh: no column " column > "/dev/stderr"; bad = 1; exit }
            if ($(at[column]) != "-") print $(at[column])
        }
        END { exit bad ? 2 : found ? 0 : 1 }' "$posixrt_table"
}

# The known targets on one line: "host, host-musl, ...".
target_list() {
    target_names | paste -sd, - | sed 's/,/, /g'
}

# The packages of TARGET's row to install here, one a line.
target_installed_packages() {
    for p in $(target_column "$1" packages); do
        case "$p" in */*) ;; *) echo "$p" ;; esac
    done
}

# The packages of TARGET's row of another Debian release (name:arch/release),
# unpacked into build/TARGET/sysroot rather than installed, on one line.
target_release_packages() {
    for p in $(target_column "$1" packages); do
        case "$p" in */*) printf '%s ' "$p" ;; esac
    done | sed 's/ $//'
}

# Succeeds when everything TARGET needs is here: its packages installed and
# those of another release unpacked into its build tree.
target_ready() {
    for p in $(target_installed_packages "$1"); do
        [ "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null)" = installed ] || return 1
    done
    release=$(target_release_packages "$1")
    [ -z "$release" ] || [ "$(cat "build/$1/sysroot/.packages" 2>/dev/null)" = "$release" ]
}

# The targets of the table whose packages are here (scripts/setup.sh has set
# them up), one a line; each one left out is noted on standard error, after
# the name of the calling script.
ready_targets() {
    for t in $(target_names); do
        if target_ready "$t"; then
            echo "$t"
        else
            echo "$1: $t left out: its packages are not available here (see setup.sh)" >&2
        fi
    done
}
