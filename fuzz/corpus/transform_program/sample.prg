%%QUORVIN TRANSFORMATION: Sample
0 : 10 -20 1
1 : 1 0 1
2 : 0.8 1 1 0 1
3 : 15.00 1 3 100 200
4 : 12.00 0 2
17 : 
40 : 1 1 4
%%END
