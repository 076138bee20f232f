# The plot of docs/winnability.md: the verdicts of the six rows, and how the time a deal takes
# is spread. Called by bench/winnability/make.sh with DATA and OUT set.
set terminal pngcairo size 1200,500 font "DejaVu Sans,10" noenhanced
set output OUT
set multiplot layout 1,2
set title "Verdicts of the 65 536 seeds"
set style data histograms
set style histogram rowstacked
set style fill solid 0.8 border -1
set boxwidth 0.7
set ylabel "seeds"
set yrange [0:65536]
set xtics rotate by -30
set key outside bottom center horizontal
plot DATA."/rows.dat" using 2:xtic(1) title "winnable" lc rgb "#2e7d32", \
     "" using 3 title "not winnable" lc rgb "#c62828", \
     "" using 4 title "undecided" lc rgb "#9e9e9e"
unset xtics
set xtics
set title "Time a deal, all passes (share of seeds done within t)"
set logscale x
set format x "%g"
set xlabel "t (seconds)"
set ylabel "share of seeds"
set yrange [0:1]
set key inside bottom right vertical
set style data lines
plot DATA."/rule1.times" using 1:(1.0/65536) smooth cumulative title "Tollvane", \
     DATA."/rule2.times" using 1:(1.0/65536) smooth cumulative title "Lane & Row", \
     DATA."/rule0.times" using 1:(1.0/65536) smooth cumulative title "Harbour", \
     DATA."/rule1-movable.times" using 1:(1.0/65536) smooth cumulative title "Tollvane, take-back", \
     DATA."/rule2-movable.times" using 1:(1.0/65536) smooth cumulative title "Lane & Row, take-back", \
     DATA."/rule0-movable.times" using 1:(1.0/65536) smooth cumulative title "Harbour, take-back"
unset multiplot
