%%QUORVIN TRANSFORMATION: Metrics
18 : 600 0 0
19 : 50 50 0 0 0 0 0 0 1
20 : 
21 : 2 2
33 : 3 10 1 0 1
5 : 0007
14 : 0002
31 : 2 2
40 : 1 4
%%END
