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
